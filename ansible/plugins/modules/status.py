#!/usr/bin/python
# Asks receipt printers for their status with kqctl status.
from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: status
short_description: Ask receipt printers whether they are on line
version_added: "1.2.0"
description:
  - Asks each printer for its status with C(kqctl status) on the host the task runs on, and sets the answers as
    the fact C(kqsetup_printers).
  - A printer that answers, on line or not, is a fact; a printer that cannot be reached fails the task.
  - Sends nothing but the status request, so it runs the same in check mode.
options:
  printers:
    description: The printers, each a network printer C(ADDR[:PORT]) or a serial port of kqctl's device map or path.
    type: list
    elements: str
    required: true
  family:
    description: The printer family asked.
    type: str
    choices: [b4, a300, c6, a360]
    default: c6
  timeout:
    description: Network printers, milliseconds to wait for each reply byte.
    type: int
    default: 1000
extends_documentation_fragment:
  - kqsetup.printers.kqctl
seealso:
  - module: kqsetup.printers.settings
author:
  - kqsetup developers
"""

EXAMPLES = r"""
- name: The state of the store's printers
  kqsetup.printers.status:
    printers: "{{ store_printers }}"

- name: Stop when a printer is off line
  ansible.builtin.assert:
    that: kqsetup_printers | dict2items | map(attribute='value.online') | min
"""

RETURN = r"""
ansible_facts:
  description: The answers.
  returned: always
  type: dict
  contains:
    kqsetup_printers:
      description: Per printer, C(online), the printer's own C(status) text and its C(reply) bytes in hexadecimal.
      type: dict
      sample: {"10.1.20.31:9100": {"online": true, "status": "on line", "reply": "1212121212"}}
unreachable:
  description: The printers that could not be asked.
  returned: always
  type: list
  elements: str
"""

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kqsetup.printers.plugins.module_utils.kqctl import (
    common_argument_spec,
    refusal,
    run_kqctl,
)


def main():
    argument_spec = common_argument_spec()
    argument_spec.update(
        family=dict(type="str", choices=["b4", "a300", "c6", "a360"], default="c6"),
        timeout=dict(type="int", default=1000),
    )
    module = AnsibleModule(argument_spec=argument_spec, supports_check_mode=True)
    arguments = ["status", "--family", module.params["family"], "--timeout", str(module.params["timeout"])]
    rc, results, err = run_kqctl(module, arguments, module.params["printers"])
    if not results:
        module.fail_json(msg=refusal(err))
    facts = {}
    unreachable = []
    for result in results:
        if result.get("status"):
            facts[result["target"]] = dict(online=result["ok"], status=result["status"], reply=result["reply"])
        else:
            unreachable.append("%s: %s" % (result["target"], (result.get("error") or {}).get("message")))
    outcome = dict(changed=False, ansible_facts=dict(kqsetup_printers=facts), unreachable=unreachable)
    if unreachable:
        module.fail_json(msg="; ".join(unreachable), **outcome)
    module.exit_json(**outcome)


if __name__ == "__main__":
    main()
