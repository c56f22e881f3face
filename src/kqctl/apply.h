#pragma once

#include "commands.h"

// kqctl apply PROFILE: the profile's settings to every target, in the profile's order. The whole profile
// is built and checked for every target's route before anything is sent to any of them.
int applyProfile(const Invocation &invocation, const Fleet &fleet, Io &io);

// Where a successful apply to the target is recorded: $XDG_STATE_HOME/kqsetup/applied/ (by default
// ~/.local/state/kqsetup/applied/), one file per target.
QString appliedRecordPath(const Target &target);
