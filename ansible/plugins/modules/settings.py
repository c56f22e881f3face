#!/usr/bin/python
# Applies a profile of receipt printer settings with kqctl apply.
from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: settings
short_description: Apply receipt printer settings with kqctl
version_added: "1.2.0"
description:
  - Sends a profile of settings to receipt printers with C(kqctl apply), on the host the task runs on.
  - The profile is given as module options, or as a JSON file in the format of C(kqctl apply) with I(profile).
  - kqctl checks the whole profile, with the range checks of each of its commands, before anything is sent to any
    printer; a refused profile fails the task and sends nothing.
  - The settings go out in one order, the serial rate last, since it changes the line.
  - These printers cannot report their settings. Every setting is sent and reported changed, unless
    I(skip_unchanged) is set; then kqctl skips a printer whose record of the profile last applied to it
    successfully (kept under C($XDG_STATE_HOME/kqsetup/applied/) on the host) matches. That is a record, not a
    read-back.
  - In check mode nothing is sent; the bytes each printer would get are the diff.
options:
  printers:
    description:
      - The printers, each a network printer C(ADDR[:PORT]) (port 9100 unless given), a port of kqctl's device map
        (C(COM1), C(LPT1)) or a device path.
    type: list
    elements: str
    required: true
  profile:
    description:
      - A JSON profile file on the host the task runs on, instead of the setting options.
    type: path
  auto_disconnect:
    description: Automatic disconnection, C(off) or on after C(1) to C(9) minutes.
    type: str
  emulation:
    description: The emulation.
    type: str
    choices: [escpos, star]
  density:
    description: The print density.
    type: str
    choices: [light, normal, dark]
  line_feed:
    description: The automatic line feed.
    type: bool
  reprint:
    description: The reprint function.
    type: bool
  buzzer:
    description: The buzzer.
    type: bool
  small_font:
    description: The small font (9 x 17).
    type: bool
  param_t:
    description: The impact printer's parameter T, one hexadecimal digit.
    type: str
  codepage:
    description: The default code page.
    type: int
  black_mark_start:
    description: The print start position after the black mark.
    type: dict
    suboptions:
      direction:
        description: Feed direction.
        type: str
        choices: [forward, backward]
        required: true
      mm:
        description: Millimetres.
        type: float
        required: true
  black_mark_cut:
    description: The cut/tear position after the black mark.
    type: dict
    suboptions:
      direction:
        description: Feed direction.
        type: str
        choices: [forward, backward]
        required: true
      mm:
        description: Millimetres.
        type: float
        required: true
  beeper:
    description: The beeper prompt.
    type: dict
    suboptions:
      count:
        description: How many times it sounds.
        type: int
        required: true
      time:
        description: How long each sounds.
        type: int
        required: true
  nv_logo:
    description: The NV logo, downloaded from a picture on the host the task runs on.
    type: dict
    suboptions:
      file:
        description: The picture (BMP).
        type: path
        required: true
      threshold:
        description: The colour value below which a dot prints (default C($00800000)).
        type: str
      trim:
        description: Columns cut off the left.
        type: int
  serial_rate:
    description: The printer's serial rate (not over a parallel port); sent last.
    type: int
    choices: [2400, 4800, 9600, 19200, 38400, 57600, 115200]
  skip_unchanged:
    description: Skip a printer whose record of the last successful apply matches the profile.
    type: bool
    default: false
notes:
  - Supports check mode, which maps to C(kqctl apply --check) and shows the bytes as the diff.
extends_documentation_fragment:
  - kqsetup.printers.kqctl
seealso:
  - module: kqsetup.printers.status
  - module: kqsetup.printers.logo
author:
  - kqsetup developers
"""

EXAMPLES = r"""
- name: Every printer of the store gets the chain's settings
  kqsetup.printers.settings:
    printers:
      - 10.1.20.31
      - 10.1.20.32:9100
    density: dark
    buzzer: false
    auto_disconnect: "5"
    nv_logo:
      file: /etc/kqsetup/logo.bmp
    serial_rate: 115200

- name: The chain's profile file, skipping printers whose record matches
  kqsetup.printers.settings:
    printers: "{{ store_printers }}"
    profile: /etc/kqsetup/store.json
    skip_unchanged: true

- name: From the control node, for printers the store host cannot reach
  kqsetup.printers.settings:
    printers: ["{{ printer }}"]
    density: normal
  delegate_to: localhost
"""

RETURN = r"""
printers:
  description: One result per printer, as C(kqctl --json apply) reports it.
  returned: always
  type: list
  elements: dict
  contains:
    target:
      description: The printer.
      type: str
      sample: "10.1.20.31:9100"
    changed:
      description: Whether settings were sent to it (in check mode, would be).
      type: bool
    skipped:
      description: Whether its record matched and nothing was sent.
      type: bool
    settings:
      description: The settings sent (in check mode, that would be), in order, with their bytes in hexadecimal.
      type: list
      elements: dict
      sample: [{"name": "density", "data": "1f1b1f6004050677"}]
    bytes:
      description: Bytes sent (in check mode, that would be).
      type: int
    ok:
      description: Whether every setting reached it.
      type: bool
    setting:
      description: The setting that failed.
      type: str
    error:
      description: Why it failed, as kqctl says it.
      type: dict
      contains:
        message:
          description: The cause in plain words and what to do.
          type: str
          sample: connection refused — check the port (raw printing is 9100)
        kind:
          description: The kind of failure (connect-failed, send-failed, stalled, device-gone, host-not-found, not-found, in-use, ...).
          type: str
          sample: connect-failed
        errno:
          description: The system's error number behind it, 0 when none.
          type: int
          sample: 111
failed_printers:
  description: The printers that failed.
  returned: always
  type: list
  elements: str
profile:
  description: The profile applied, as kqctl read it.
  returned: always
  type: dict
"""

import json
import os
import tempfile

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kqsetup.printers.plugins.module_utils.kqctl import (
    common_argument_spec,
    failure_message,
    refusal,
    run_kqctl,
)

_OFFSET = dict(
    direction=dict(type="str", choices=["forward", "backward"], required=True),
    mm=dict(type="float", required=True),
)

# The module's options in the profile's words.
_SETTINGS = dict(
    auto_disconnect=dict(type="str"),
    emulation=dict(type="str", choices=["escpos", "star"]),
    density=dict(type="str", choices=["light", "normal", "dark"]),
    line_feed=dict(type="bool"),
    reprint=dict(type="bool"),
    buzzer=dict(type="bool"),
    small_font=dict(type="bool"),
    param_t=dict(type="str"),
    codepage=dict(type="int"),
    black_mark_start=dict(type="dict", options=_OFFSET),
    black_mark_cut=dict(type="dict", options=_OFFSET),
    beeper=dict(
        type="dict",
        options=dict(count=dict(type="int", required=True), time=dict(type="int", required=True)),
    ),
    nv_logo=dict(
        type="dict",
        options=dict(
            file=dict(type="path", required=True),
            threshold=dict(type="str"),
            trim=dict(type="int"),
        ),
    ),
    serial_rate=dict(type="int", choices=[2400, 4800, 9600, 19200, 38400, 57600, 115200]),
)


def profile_of(params):
    profile = {}
    for option in _SETTINGS:
        value = params[option]
        if value is None:
            continue
        if isinstance(value, dict):
            value = dict((k, v) for k, v in value.items() if v is not None)
        if option == "nv_logo":
            # kqctl reads it relative to the profile, which is a temporary file here.
            value["file"] = os.path.abspath(value["file"])
        profile[option.replace("_", "-")] = value
    return profile


def diff_of(results):
    diffs = []
    for result in results:
        if not result.get("changed"):
            continue
        after = "".join("%s: %s\n" % (s["name"], s["data"]) for s in result.get("settings", []))
        diffs.append(
            dict(
                before_header="%s (not read back: these printers cannot report their settings)" % result["target"],
                after_header="%s: the bytes sent" % result["target"],
                before="",
                after=after,
            )
        )
    return diffs


def main():
    argument_spec = common_argument_spec()
    argument_spec.update(_SETTINGS)
    argument_spec.update(profile=dict(type="path"), skip_unchanged=dict(type="bool", default=False))
    module = AnsibleModule(
        argument_spec=argument_spec,
        mutually_exclusive=[["profile", option] for option in _SETTINGS],
        required_one_of=[["profile"] + list(_SETTINGS)],
        supports_check_mode=True,
    )

    profile_file = module.params["profile"]
    written = None
    if profile_file:
        try:
            with open(profile_file) as source:
                profile = json.load(source)
        except (OSError, ValueError) as error:
            module.fail_json(msg="%s: %s" % (profile_file, error))
    else:
        profile = profile_of(module.params)
        descriptor, written = tempfile.mkstemp(suffix=".json", prefix="kqsetup-profile-")
        with os.fdopen(descriptor, "w") as target:
            json.dump(profile, target)
        profile_file = written

    arguments = ["apply"]
    if module.check_mode:
        arguments.append("--check")
    if module.params["skip_unchanged"]:
        arguments.append("--skip-unchanged")
    try:
        rc, results, err = run_kqctl(module, arguments + [profile_file], module.params["printers"])
    finally:
        if written:
            os.remove(written)

    failed = [r["target"] for r in results if not r.get("ok", True)]
    outcome = dict(
        changed=any(r.get("changed") for r in results),
        printers=results,
        failed_printers=failed,
        profile=profile,
    )
    if module._diff:
        outcome["diff"] = diff_of(results)
    if rc != 0 or failed:
        module.fail_json(msg=failure_message(results, err) if results else refusal(err), **outcome)
    module.exit_json(**outcome)


if __name__ == "__main__":
    main()
