#pragma once

#include "link/comport.h"
#include "link/outputfile.h"
#include "link/printerlink.h"
#include "support/messagerecorder.h"
#include "support/testenvironment.h"

#include <gtest/gtest.h>
#include <optional>

// What the link's tests share: a private device map, recorded message boxes, and the caller's serial port
// and output file that a send is given.
class LinkTest : public ::testing::Test {
  protected:
    SendResult send(const QByteArray &bytes, const Endpoint &endpoint) {
        return sendBytes(bytes, endpoint, {cp, file});
    }
    // True when every byte was delivered.
    bool delivered(const QByteArray &bytes, const Endpoint &endpoint) {
        return send(bytes, endpoint).delivered();
    }
    // The failure of a send, or none.
    std::optional<LinkError> failureOf(const QByteArray &bytes, const Endpoint &endpoint) {
        SendResult result = send(bytes, endpoint);
        return result.failed() ? std::optional<LinkError>(result.error) : std::nullopt;
    }

    TestEnvironment environment;
    MessageRecorder recorder;
    TComPort cp;
    OutputFile file;
};
