#include "linkerror.h"

#include "comport.h"
#include "core/errors.h"
#include "outputfile.h"

#include <cerrno>

namespace {

constexpr int notFoundCode = 2;
constexpr int invalidNameCode = 3;
constexpr int accessDeniedCode = 5;
constexpr int timedOutCode = 1460;

} // namespace

LinkError linkErrorOf(const EComPort &error) {
    LinkErrorKind kind = LinkErrorKind::Failed;
    switch (error.step()) {
    case ComStep::Open:
        if (error.code() == notFoundCode)
            kind = LinkErrorKind::NotFound;
        else if (error.code() == accessDeniedCode)
            kind = LinkErrorKind::InUse;
        else if (error.systemError() == ENOTTY)
            kind = LinkErrorKind::NotSerial;
        break;
    case ComStep::LineSettings:
        kind = LinkErrorKind::LineSettings;
        break;
    case ComStep::Write:
        if (error.code() == timedOutCode)
            kind = LinkErrorKind::Stalled;
        else if (error.code() == TComPort::deviceGoneCode)
            kind = LinkErrorKind::DeviceGone;
        else if (error.code() == TComPort::abortedCode)
            kind = LinkErrorKind::Interrupted;
        break;
    }
    return {kind, error.systemError(), error.message()};
}

LinkError linkErrorOf(const EInOutError &error) {
    LinkErrorKind kind = LinkErrorKind::Failed;
    if (error.code() == notFoundCode)
        kind = LinkErrorKind::NotFound;
    else if (error.code() == invalidNameCode)
        kind = LinkErrorKind::InvalidName;
    else if (error.code() == accessDeniedCode)
        kind = LinkErrorKind::InUse;
    else if (error.code() == OutputFile::stallErrorCode)
        kind = LinkErrorKind::Stalled;
    else if (error.code() == OutputFile::abortedCode)
        kind = LinkErrorKind::Interrupted;
    else if (error.systemError() == ENXIO)
        kind = LinkErrorKind::NoReader;
    return {kind, error.systemError(), error.message()};
}
