#pragma once

#include "app/mainwindow.h"
#include "support/messagerecorder.h"
#include "support/programwindows.h"
#include "support/testenvironment.h"

#include <QString>
#include <ostream>

#include <gtest/gtest.h>

// Readable failure output for recorded messages.
inline void PrintTo(const MessageRecorder::Entry &entry, std::ostream *out) {
    *out << (entry.kind == MessageRecorder::Kind::Error ? "error " : "info ") << '"'
         << entry.text.toStdString() << '"';
}

// The program's windows as at start-up, with a private device map and recorded message boxes; every test
// (and every row of a table test) gets a fresh set.
class ProgramTest : public ::testing::Test {
  protected:
    TestEnvironment environment;
    MessageRecorder recorder;
    ProgramWindows windows;

    // Chooses a port of the main window's list as the user would ("LPT1", "COM5", "Ethernet").
    static void choosePort(const QString &name) {
        const int index = Form1->dk->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        Form1->dk->setCurrentIndex(index);
    }
};

// The same for table tests: Row is one row of the table.
template <class Row>
class ProgramTestWithParam : public ProgramTest, public ::testing::WithParamInterface<Row> {};
