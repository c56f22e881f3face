#pragma once

#include "link/comport.h"
#include "link/outputfile.h"
#include "link/printerlink.h"
#include "support/messagerecorder.h"
#include "support/testenvironment.h"

#include <gtest/gtest.h>

// What the link's tests share: a private device map, recorded message boxes, and the caller's serial port
// and output file that a send is given.
class LinkTest : public ::testing::Test {
  protected:
    // True when every byte was delivered.
    bool delivered(const QByteArray &bytes, const PortChoice &choice) {
        return sendBytes(bytes, choice, {cp, file}).delivered();
    }

    TestEnvironment environment;
    MessageRecorder recorder;
    TComPort cp;
    OutputFile file;
};
