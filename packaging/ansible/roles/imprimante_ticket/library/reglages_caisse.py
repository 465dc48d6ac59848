#!/usr/bin/python3
# -*- coding: utf-8 -*-
# Sets a till's receipt printer through the program's own command line (--valider and the
# answers read on leaving), and says what changed as Ansible modules do: changed only when a
# record was written, the records in stdout, and the change in the inventory's words
# ("Port série : Com 1 → Com 4") as the before/after that --diff displays. Under --check the
# program runs with --a-blanc: it opens the file read-only and writes nothing, even when the
# file does not exist yet.

DOCUMENTATION = r"""
module: reglages_caisse
short_description: Réglages de l'imprimante de tickets d'une caisse Orvalis
options:
  programme: {type: str, default: imprimante_ticket}
  dossier: {type: path, required: true}
  arguments: {type: list, elements: str, required: true}
  environnement: {type: dict, default: {}}
"""

import os
import re

from ansible.module_utils.basic import AnsibleModule

# "Port série : Com 1 → Com 4": the name, the value before, the value after.
CHANGEMENT = re.compile(r"^(?P<nom>.+?) : (?P<avant>.*) → (?P<apres>.*)$")


def main():
    module = AnsibleModule(
        argument_spec=dict(
            programme=dict(type="str", default="imprimante_ticket"),
            dossier=dict(type="path", required=True),
            arguments=dict(type="list", elements="str", required=True),
            environnement=dict(type="dict", default={}),
        ),
        supports_check_mode=True,
    )
    p = module.params
    argv = [p["programme"]] + p["arguments"] + (["--a-blanc"] if module.check_mode else []) + [p["dossier"]]
    env = {k: str(v) for k, v in p["environnement"].items()}
    rc, stdout, stderr = module.run_command(argv, environ_update=env)

    lignes = stdout.splitlines()
    changed = any(re.match(r"^Réglages (modifiés|à modifier) :", l) for l in lignes)
    a_creer = any(l.startswith("Fichier à créer :") for l in lignes)
    avant, apres = [], []
    for l in lignes:
        m = CHANGEMENT.match(l)
        if m:
            avant.append("%s : %s" % (m["nom"], m["avant"]))
            apres.append("%s : %s" % (m["nom"], m["apres"]))
    fichier = os.path.join(p["dossier"], "w_cai020.wdo")
    resultat = dict(rc=rc, cmd=argv, stdout=stdout, stderr=stderr, stdout_lines=lignes,
                    stderr_lines=stderr.splitlines(), changed=changed)
    if changed:
        resultat["diff"] = dict(
            before_header="%s (%s)" % (fichier, "absent" if a_creer else "avant"),
            after_header="%s (%s)" % (fichier, "à créer" if a_creer else "après"),
            before="".join(x + "\n" for x in avant) if not a_creer else "",
            after="".join(x + "\n" for x in apres),
        )
    # The task decides what a code means (failed_when), with everything the program said.
    module.exit_json(**resultat)


if __name__ == "__main__":
    main()
