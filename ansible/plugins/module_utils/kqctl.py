# What the modules of kqsetup.printers share: the kqctl command line of their printers, and its JSON lines.
from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import re

# A port of kqctl's device map or a device path; anything else is a network printer ADDR[:PORT].
_PORT_NAME = re.compile(r"^(COM[0-9]+|LPT[0-9]+|/.*)$", re.IGNORECASE)


def common_argument_spec():
    return dict(
        printers=dict(type="list", elements="str", required=True),
        jobs=dict(type="int", default=8),
        kqctl=dict(type="path", default="kqctl"),
    )


def target_arguments(printers):
    arguments = []
    for printer in printers:
        arguments += ["-p" if _PORT_NAME.match(printer) else "-H", printer]
    return arguments


def kqctl_binary(module):
    path = module.params["kqctl"]
    if "/" in path:
        return path
    return module.get_bin_path(path, required=True)


def run_kqctl(module, arguments, printers=None):
    """Runs kqctl --json with the printers as targets; returns rc, the JSON objects of stdout, stderr."""
    command = [kqctl_binary(module), "--json", "-j", str(module.params["jobs"])]
    if printers:
        command += target_arguments(printers)
    rc, out, err = module.run_command(command + arguments)
    results = []
    for line in out.splitlines():
        line = line.strip()
        if line.startswith("{"):
            results.append(json.loads(line))
    return rc, results, err


def refusal(err):
    """kqctl's first error line without its name: the reason nothing was sent."""
    for line in err.splitlines():
        if line.startswith("kqctl: "):
            return line[len("kqctl: "):]
    return err.strip()


def failure_message(results, err):
    """One line per printer that failed: the printer, the failing setting or command, the error and its kind."""
    lines = []
    for result in results:
        if result.get("ok", True):
            continue
        where = result.get("target", "")
        if result.get("setting"):
            where += ": " + result["setting"]
        error = result.get("error") or {}
        text = "%s: %s" % (where, error.get("message"))
        if error.get("kind"):
            text += " (%s)" % error["kind"]
        lines.append(text)
    return "; ".join(lines) if lines else refusal(err)
