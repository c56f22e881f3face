# The options every module of kqsetup.printers passes to kqctl.
from __future__ import absolute_import, division, print_function

__metaclass__ = type


class ModuleDocFragment(object):
    DOCUMENTATION = r"""
options:
  jobs:
    description: Printers served at once (kqctl's C(-j)).
    type: int
    default: 8
  kqctl:
    description: The kqctl program, a name found in the PATH or a path.
    type: path
    default: kqctl
"""
