// The check every target waits for, given one throwaway source as if it were a file of a known library,
// bench or test: forbidden includes fail it with their reason, allowed ones pass.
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

class LayerCheck : public ::testing::TestWithParam<Probe> {};

TEST_P(LayerCheck, FailsOnAForbiddenIncludeAndPassesAnAllowedOne) {
    const Probe &probe = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile source(folder.filePath(QStringLiteral("probe.cpp")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(probe.text);
    source.close();
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral(KQ_CMAKE),
                {QStringLiteral("-DKQ_MANIFEST=" KQ_LAYERS_MANIFEST),
                 QStringLiteral("-DKQ_TARGET=") + QString::fromUtf8(probe.target),
                 QStringLiteral("-DKQ_PROBE=") + source.fileName(),
                 QStringLiteral("-DKQ_PROBE_AT=" KQ_ROOT "/") + QString::fromUtf8(probe.at),
                 QStringLiteral("-P"), QStringLiteral(KQ_ROOT "/cmake/kqlayerscheck.cmake")});
    ASSERT_TRUE(check.waitForFinished(60000));
    const QString output = QString::fromUtf8(check.readAll()).simplified(); // cmake wraps long lines
    ASSERT_EQ(check.exitStatus(), QProcess::NormalExit);
    if (probe.failure) {
        EXPECT_NE(check.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QString::fromUtf8(probe.failure))) << output.toStdString();
    } else {
        EXPECT_EQ(check.exitCode(), 0) << output.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Probes, LayerCheck, ::testing::ValuesIn(probes),
                         [](const ::testing::TestParamInfo<Probe> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
