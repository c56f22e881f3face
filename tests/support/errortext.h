#pragma once

#include "core/errors.h"

#include <QString>

// The text of the error an action raises, or "no error" when it raises none.
template <class Action> QString errorOf(Action &&action) {
    try {
        action();
    } catch (const KqError &error) {
        return error.message();
    }
    return QStringLiteral("no error");
}
