#!/usr/bin/python
# Runs any kqctl command.
from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: command
short_description: Run a kqctl command on receipt printers
version_added: "1.2.0"
description:
  - Runs one command of C(kqctl) (C(kqctl help) lists them) with the printers as its targets, on the host the task
    runs on.
  - A command that sends, or changes this host (C(map), C(unmap), C(export)), is reported changed; C(status),
    C(ports) and C(scan) are not.
  - In check mode, a command that sends is run with C(kqctl -n), which sends nothing and shows the bytes; a command
    that changes this host is not run.
options:
  printers:
    description: The targets, each a network printer C(ADDR[:PORT]), a port of kqctl's device map or a device path.
    type: list
    elements: str
    default: []
  command:
    description: The kqctl command.
    type: str
    required: true
  args:
    description: The command's arguments and options.
    type: list
    elements: str
    default: []
extends_documentation_fragment:
  - kqsetup.printers.kqctl
seealso:
  - module: kqsetup.printers.settings
author:
  - kqsetup developers
"""

EXAMPLES = r"""
- name: Open the cash drawers
  kqsetup.printers.command:
    printers: "{{ store_printers }}"
    command: drawer

- name: A test page of 10 lines
  kqsetup.printers.command:
    printers: ["10.1.20.31"]
    command: print-test
    args: ["--count", "10"]
"""

RETURN = r"""
results:
  description: The JSON objects kqctl printed, one per printer (or per dumped send in check mode).
  returned: always
  type: list
  elements: dict
rc:
  description: kqctl's exit status.
  returned: always
  type: int
stderr:
  description: kqctl's messages.
  returned: always
  type: str
"""

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kqsetup.printers.plugins.module_utils.kqctl import (
    failure_message,
    run_kqctl,
)

# The commands that change nothing, and those that change this host rather than a printer.
_READING = ("status", "ports", "scan")
_HOST_CHANGING = ("map", "unmap", "export")


def main():
    module = AnsibleModule(
        argument_spec=dict(
            printers=dict(type="list", elements="str", default=[]),
            command=dict(type="str", required=True),
            args=dict(type="list", elements="str", default=[]),
            jobs=dict(type="int", default=8),
            kqctl=dict(type="path", default="kqctl"),
        ),
        supports_check_mode=True,
    )
    command = module.params["command"]
    changes = command not in _READING
    arguments = [command] + module.params["args"]
    if module.check_mode and command in _HOST_CHANGING:
        module.exit_json(changed=True, results=[], rc=0, stderr="")
    if module.check_mode and changes:
        rc, results, err = run_kqctl(module, ["-n"] + arguments)
    else:
        rc, results, err = run_kqctl(module, arguments, module.params["printers"])
    outcome = dict(changed=changes and rc == 0, results=results, rc=rc, stderr=err)
    if rc != 0:
        module.fail_json(msg=failure_message(results, err), **outcome)
    module.exit_json(**outcome)


if __name__ == "__main__":
    main()
