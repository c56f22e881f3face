// The check every target waits for, given one throwaway source as if it were a file of a known library,
// bench or test: forbidden includes fail it with their reason, allowed ones pass. And a throwaway build of
// core beside a probe library, to show the build itself stops on the check.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Probe {
    const char *name;
    const char *target;
    const char *at; // where the source pretends to be, below the repository
    const char *text;
    const char *failure; // what the check says, nullptr when the source is allowed
};

std::ostream &operator<<(std::ostream &out, const Probe &probe) {
    return out << probe.name;
}

const Probe probes[] = {
    {"StepOutOfTheFolder", "kqappcommands", "src/app/probe.cpp", "#include \"../app/autodisconnect.h\"\n",
     "src/app/probe.cpp includes ../app/autodisconnect.h: an include may not step out with \"..\""},
    {"StepOutInAnAngleInclude", "kqcore", "src/core/probe.cpp", "#include <../link/comport.h>\n",
     "includes ../link/comport.h: an include may not step out"},
    {"StepOutInThePrintersDecoder", "kqprinterdecoder", "src/kqprinter/probe.cpp",
     "#include \"../nvl/raster.h\"\n", "src/kqprinter/probe.cpp includes ../nvl/raster.h"},
    {"CoreIncludesTheLink", "kqcore", "src/core/probe.cpp",
     "#include \"core/errors.h\"\n#include \"link/comport.h\"\n",
     "src/core/probe.cpp includes src/link/comport.h, which kqcore may not use"},
    {"CoreIncludesTheLinkWithAngles", "kqcore", "src/core/probe.cpp", "#  include <link/comport.h>\n",
     "includes src/link/comport.h, which kqcore may not use"},
    {"BuilderIncludesOurWidgets", "kqservicecommands", "src/service/probe.cpp",
     "#include \"widgets/layout.h\"\n", "includes src/widgets/layout.h, which kqservicecommands may not use"},
    {"BuilderIncludesQtWidgets", "kqservicecommands", "src/service/probe.cpp", "#include <QWidget>\n",
     "includes <QWidget> of Qt Widgets, which kqservicecommands does not link"},
    {"BuilderIncludesQtWidgetsByModule", "kqnvlcommands", "src/nvl/probe.cpp",
     "#include <QtWidgets/QLabel>\n",
     "includes <QtWidgets/QLabel> of Qt Widgets, which kqnvlcommands does not link"},
    {"CoreIncludesQtGui", "kqcore", "src/core/probe.cpp", "#include <QFont>\n",
     "includes <QFont> of Qt Gui, which kqcore does not link"},
    {"BuilderIncludesTheWindowBesideIt", "kqappcommands", "src/app/probe.cpp", "#include \"mainwindow.h\"\n",
     "includes src/app/mainwindow.h, which kqappcommands may not use"},
    {"CommandLineIncludesAWindow", "kqctllib", "src/kqctl/probe.cpp", "#include \"service/servicepanel.h\"\n",
     "includes src/service/servicepanel.h, which kqctllib may not use"},
    {"BenchIncludesALayerItDoesNotLink", "service_impacttest_bench", "bench/service/probe.cpp",
     "#include \"link/comport.h\"\n",
     "includes src/link/comport.h, which service_impacttest_bench may not use"},
    {"CoreIncludesItsOwnHeaders", "kqcore", "src/core/probe.cpp",
     "#include \"errors.h\"\n#include \"core/messages.h\"\n#include <QString>\n", nullptr},
    {"BuilderIncludesCore", "kqservicecommands", "src/service/probe.cpp",
     "#include \"core/controlchars.h\"\n#include \"impacttest.h\"\n", nullptr},
    {"WidgetsIncludeQtWidgetsAndCore", "kqwidgets", "src/widgets/probe.cpp",
     "#include \"core/messages.h\"\n#include <QWidget>\n", nullptr},
    {"WindowIncludesItsBuilders", "kqapp", "src/app/probe.cpp",
     "#include \"autodisconnect.h\"\n#include \"widgets/combobox.h\"\n", nullptr},
    {"PrintersDecoderIncludesItsOwnHeaders", "kqprinterdecoder", "src/kqprinter/probe.cpp",
     "#include \"parser.h\"\n", nullptr},
};

bool writeFile(const QString &name, const QByteArray &text) {
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

struct CmakeRun {
    bool finished = false;
    int exitCode = -1;
    QString output; // simplified: cmake wraps long lines
};

CmakeRun runCmake(const QStringList &arguments, int timeoutMs) {
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(KQ_CMAKE), arguments);
    CmakeRun run;
    run.finished = cmake.waitForFinished(timeoutMs) && cmake.exitStatus() == QProcess::NormalExit;
    if (!run.finished)
        cmake.kill();
    run.exitCode = cmake.exitCode();
    run.output = QString::fromUtf8(cmake.readAll()).simplified();
    return run;
}

void expectOutcome(const CmakeRun &run, const char *failure) {
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    if (failure) {
        EXPECT_NE(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QString::fromUtf8(failure))) << run.output.toStdString();
    } else {
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    }
}

class LayerCheck : public ::testing::TestWithParam<Probe> {};

TEST_P(LayerCheck, FailsOnAForbiddenIncludeAndPassesAnAllowedOne) {
    const Probe &probe = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString source = folder.filePath(QStringLiteral("probe.cpp"));
    ASSERT_TRUE(writeFile(source, probe.text));
    expectOutcome(runCmake({QStringLiteral("-DKQ_MANIFEST=" KQ_LAYERS_MANIFEST),
                            QStringLiteral("-DKQ_TARGET=") + QString::fromUtf8(probe.target),
                            QStringLiteral("-DKQ_PROBE=") + source,
                            QStringLiteral("-DKQ_PROBE_AT=" KQ_ROOT "/") + QString::fromUtf8(probe.at),
                            QStringLiteral("-P"), QStringLiteral(KQ_ROOT "/cmake/kqlayerscheck.cmake")},
                           60000),
                  probe.failure);
}

struct BuildProbe {
    const char *name;
    const char *text;
    const char *failure;
};

std::ostream &operator<<(std::ostream &out, const BuildProbe &probe) {
    return out << probe.name;
}

const BuildProbe buildProbes[] = {
    {"StepOut", "#include \"../src/link/comport.h\"\n",
     "includes ../src/link/comport.h: an include may not step out"},
    {"LinkHeader", "#include \"link/comport.h\"\n", "includes src/link/comport.h, which probe may not use"},
    {"QtWidgets", "#include <QWidget>\n", "includes <QWidget> of Qt Widgets, which probe does not link"},
    {"CoreHeaders", "#include \"core/errors.h\"\n#include <QString>\nint probe() { return 0; }\n", nullptr},
};

class LayerBuild : public ::testing::TestWithParam<BuildProbe> {};

// A project of core and a probe library on top of it, made with the build's own kqlayers.cmake.
TEST_P(LayerBuild, StopsBeforeCompilingOnAForbiddenInclude) {
    const BuildProbe &probe = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString source = folder.filePath(QStringLiteral("source"));
    const QString build = folder.filePath(QStringLiteral("build"));
    ASSERT_TRUE(QDir().mkpath(source));
    ASSERT_TRUE(writeFile(source + QStringLiteral("/probe.cpp"), probe.text));
    ASSERT_TRUE(writeFile(source + QStringLiteral("/CMakeLists.txt"),
                          "cmake_minimum_required(VERSION 3.22)\n"
                          "project(probe LANGUAGES CXX)\n"
                          "set(CMAKE_CXX_STANDARD 17)\n"
                          "find_package(Qt6 REQUIRED COMPONENTS Core)\n"
                          "include(" KQ_ROOT "/cmake/kqlayers.cmake)\n"
                          "add_subdirectory(" KQ_ROOT "/src/core core)\n"
                          "kq_library(probe SOURCES probe.cpp DEPENDS kqcore)\n"
                          "kq_check_layers()\n"));
    const CmakeRun configured = runCmake({QStringLiteral("-S"), source, QStringLiteral("-B"), build,
                                          QStringLiteral("-DCMAKE_CXX_COMPILER=" KQ_CXX_COMPILER),
                                          QStringLiteral("-DCMAKE_CXX_COMPILER_LAUNCHER=" KQ_CCACHE),
                                          QStringLiteral("-DQt6_DIR=" KQ_QT6_DIR)},
                                         120000);
    ASSERT_TRUE(configured.finished && configured.exitCode == 0) << configured.output.toStdString();
    const CmakeRun built = runCmake(
        {QStringLiteral("--build"), build, QStringLiteral("--target"), QStringLiteral("probe")}, 240000);
    expectOutcome(built, probe.failure);
    if (probe.failure) {
        EXPECT_FALSE(built.output.contains(QLatin1String("Building CXX"))) << built.output.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Probes, LayerBuild, ::testing::ValuesIn(buildProbes),
                         [](const ::testing::TestParamInfo<BuildProbe> &info) {
                             return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Probes, LayerCheck, ::testing::ValuesIn(probes),
                         [](const ::testing::TestParamInfo<Probe> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
