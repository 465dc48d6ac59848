// Stands in for Orvalis: rewrites every record of the parameter file that the printer tool does
// not own, without pause, until the file "arret" appears beside it; then writes each record once
// more with the word FIN, so that the test knows what every one of them must hold.
// With "partages", it also rewrites the positions of the shared records that the tool never
// owns (19 and 20 of the packed code lists, 1 to 3 and 6 to 20 of record 70), checking before
// each write that its previous write is still there: a save that put back older bytes counts
// as one write undone. It prints its number of passes, then with "partages" the writes undone.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct champ
{
    int enr, position, largeur;
    std::string dernier; // what was last written there
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const int fd = ::open(argv[1], O_RDWR);
    if (fd < 0)
        return 3;
    const int nb_enr = std::atoi(argv[2]);
    const bool partages = argc > 3 && std::strcmp(argv[3], "partages") == 0;
    const std::set<int> reserves = {19, 20, 22, 24, 27, 70, 81, 84, 97, 98, 99, 691, 692, 693, 694};
    champ champs[] = {{97, 19, 2, {}},  {98, 19, 2, {}},  {691, 19, 2, {}}, {692, 19, 2, {}},
                      {693, 19, 2, {}}, {694, 19, 2, {}}, {70, 1, 3, {}},   {70, 6, 15, {}}};
    const std::string arret = std::string(argv[1]) + ".arret";
    char enr[21];
    long passe = 0, defaites = 0;
    for (bool fin = false;; ++passe) {
        struct stat s;
        fin = ::stat(arret.c_str(), &s) == 0;
        // With "partages", only the shared fields, as fast as it can: the closer together its
        // writes, the likelier one falls between a save's read and its write.
        for (int n = 1; n <= (partages && !fin ? 0 : nb_enr); ++n) {
            if (reserves.count(n))
                continue;
            std::snprintf(enr, sizeof enr, fin ? "FIN %05d           " : "ORV %05d %08ld  ", n, passe);
            if (::pwrite(fd, enr, 20, off_t(n - 1) * 20) != 20)
                return 4;
        }
        if (partages) {
            for (champ &c : champs) {
                const off_t ou = off_t(c.enr - 1) * 20 + c.position - 1;
                std::string lu(size_t(c.largeur), ' ');
                if (!c.dernier.empty() && ::pread(fd, lu.data(), lu.size(), ou) == c.largeur && lu != c.dernier)
                    ++defaites;
                // Fifteen characters, of which the field takes the last ones: the pass number's
                // last digits, which differ from one pass to the next.
                const std::string quinze = fin ? std::string("FINFINFINFINFIN") : std::to_string(100000000000000L + passe);
                const std::string nouveau = quinze.substr(quinze.size() - size_t(c.largeur));
                if (::pwrite(fd, nouveau.data(), nouveau.size(), ou) != c.largeur)
                    return 4;
                c.dernier = nouveau;
            }
        }
        if (fin)
            break;
    }
    ::close(fd);
    std::printf("%ld\n", passe);
    if (partages)
        std::printf("%ld\n", defaites);
    return 0;
}
