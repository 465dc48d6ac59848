// Stands in for Orvalis: rewrites every record of the parameter file that the printer tool does
// not own, without pause, until the file "arret" appears beside it; then writes each record once
// more with the word FIN, so that the test knows what every one of them must hold.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const int fd = ::open(argv[1], O_RDWR);
    if (fd < 0)
        return 3;
    const int nb_enr = std::atoi(argv[2]);
    const std::set<int> reserves = {19, 20, 22, 24, 27, 70, 81, 84, 97, 98, 99, 691, 692, 693, 694};
    const std::string arret = std::string(argv[1]) + ".arret";
    char enr[21];
    long passe = 0;
    for (bool fin = false;; ++passe) {
        struct stat s;
        fin = ::stat(arret.c_str(), &s) == 0;
        for (int n = 1; n <= nb_enr; ++n) {
            if (reserves.count(n))
                continue;
            std::snprintf(enr, sizeof enr, fin ? "FIN %05d           " : "ORV %05d %08ld  ", n, passe);
            if (::pwrite(fd, enr, 20, off_t(n - 1) * 20) != 20)
                return 4;
        }
        if (fin)
            break;
    }
    ::close(fd);
    std::printf("%ld\n", passe);
    return 0;
}
