#!/usr/bin/python
# Downloads an NV logo to receipt printers with kqctl nv-logo download.
from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: logo
short_description: Download an NV logo to receipt printers
version_added: "1.2.0"
description:
  - Converts a picture into the NV logo command with C(kqctl nv-logo download) and sends it to each printer, on
    the host the task runs on.
  - The printers cannot report their logo, so the task is always changed; in check mode nothing is sent and the
    diff shows the size of what would be.
options:
  printers:
    description: The printers, each a network printer C(ADDR[:PORT]), a port of kqctl's device map or a device path.
    type: list
    elements: str
    required: true
  file:
    description: The picture (BMP) on the host the task runs on.
    type: path
    required: true
  threshold:
    description: The colour value below which a dot prints.
    type: str
    default: "$00800000"
  trim:
    description: Columns cut off the left.
    type: int
    default: 0
extends_documentation_fragment:
  - kqsetup.printers.kqctl
seealso:
  - module: kqsetup.printers.settings
author:
  - kqsetup developers
"""

EXAMPLES = r"""
- name: The chain's logo on every printer of the store
  kqsetup.printers.logo:
    printers: "{{ store_printers }}"
    file: /etc/kqsetup/logo.bmp
"""

RETURN = r"""
printers:
  description: One result per printer, as C(kqctl --json) reports it (C(target), C(bytes), C(ok), C(error)).
  returned: always
  type: list
  elements: dict
bytes:
  description: The length of the logo command.
  returned: check mode
  type: int
"""

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kqsetup.printers.plugins.module_utils.kqctl import (
    common_argument_spec,
    failure_message,
    refusal,
    run_kqctl,
)


def main():
    argument_spec = common_argument_spec()
    argument_spec.update(
        file=dict(type="path", required=True),
        threshold=dict(type="str", default="$00800000"),
        trim=dict(type="int", default=0),
    )
    module = AnsibleModule(argument_spec=argument_spec, supports_check_mode=True)
    download = [
        "nv-logo",
        "download",
        module.params["file"],
        "--threshold",
        module.params["threshold"],
        "--trim",
        str(module.params["trim"]),
    ]
    if module.check_mode:
        rc, results, err = run_kqctl(module, ["-n"] + download)
        if rc != 0 or not results:
            module.fail_json(msg=refusal(err))
        size = sum(r["bytes"] for r in results)
        diff = [dict(before="", after="%s: NV logo, %d bytes\n" % (p, size)) for p in module.params["printers"]]
        module.exit_json(changed=True, printers=[], bytes=size, diff=diff)
    rc, results, err = run_kqctl(module, download, module.params["printers"])
    outcome = dict(changed=any(r.get("bytes", 0) > 0 for r in results), printers=results)
    if rc != 0:
        module.fail_json(msg=failure_message(results, err), **outcome)
    module.exit_json(**outcome)


if __name__ == "__main__":
    main()
