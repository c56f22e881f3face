// The command handlers of the service panel: read the controls, build the command, send it.
#include "servicepanel.h"

#include "core/messages.h"
#include "core/textconv.h"
#include "service/basiccommands.h"
#include "service/codepagecommands.h"
#include "service/impacttest.h"
#include "service/optioncommands.h"
#include "shared/send.h"
#include "shared/sharedstate.h"

namespace {

// The characters of the print test line the selected radio button names: 40, 42 or 36.
int printTestLineLength(const QRadioButton *forty, const QRadioButton *fortyTwo) {
    if (forty->isChecked())
        return 40;
    return fortyTwo->isChecked() ? 42 : 36;
}

} // namespace

void TServicePanel::Button1Click() {
    if (!emptyPortCheck())
        return;
    const int repeatCount = StrToInt(Edit1->text());
    const int lineLength = printTestLineLength(RadioButton1, RadioButton2);
    if (const std::optional<QString> refusal = printTestRefusal(repeatCount, lineLength)) {
        showMessage(*refusal);
        return;
    }
    CmdStr = printTestCommand(repeatCount, lineLength);
    fullSend(CmdStr, NameSource::Items);
}

void TServicePanel::OpenClick() {
    if (!emptyPortCheck())
        return;
    CmdStr = cashDrawerCommand();
    fullSend(CmdStr, NameSource::Items);
}

void TServicePanel::cutClick() {
    if (!emptyPortCheck())
        return;
    CmdStr = cutCommand();
    fullSend(CmdStr, NameSource::Items);
}

void TServicePanel::Button2Click() {
    ImpactTestSettings settings;
    settings.upsideDown = dck->isChecked();
    settings.unidirectional = bick->isChecked();
    settings.aligned = dqck->isChecked();
    settings.lineFeedEveryLine = Lfck->isChecked();
    if (zxck->isChecked()) {
        settings.first = StrToInt(Edit2->text());
        settings.last = StrToInt(Edit3->text());
    }
    if (impactTestLength(settings.first, settings.last, settings.lineFeedEveryLine) > impactTestLimit) {
        showMessage(impactTestRefusalText(settings.first, settings.last, settings.lineFeedEveryLine));
        return;
    }
    if (settings.last >= settings.first)
        settings.mode = StrToInt(cst->text());
    CmdStr = impactTestCommand(settings);
    if (!emptyPortCheck())
        return;
    fullSend(CmdStr, NameSource::Items);
}

void TServicePanel::phClick() {
    CmdStr = printHCommand();
    if (!emptyPortCheck())
        return;
    fullSend(CmdStr, NameSource::Items);
}

void TServicePanel::stClick() {
    CmdStr = parameterTCommand(cbs->currentText());
    if (!emptyPortCheck())
        return;
    fullSend(CmdStr, NameSource::Items);
}

void TServicePanel::st0Click() {
    if (!emptyPortCheck())
        return;
    CmdStr = defaultCodePageCommand(StrToInt(cst->text()));
    fullSend(CmdStr, NameSource::Items);
}

void TServicePanel::ptClick() {
    if (!emptyPortCheck())
        return;
    CmdStr = codePagePrintCommand();
    fullSend(CmdStr, NameSource::Items);
}

void TServicePanel::tbClick() {
    // No selection is refused as well; the network item is let through.
    const int index = currentPortChoice(NameSource::Items).index;
    if (routeKindOf(index) == RouteKind::Parallel || index < 0) {
        showMessage(QStringLiteral("You must select Serial Port for KQ-A310 with serial port!!"));
        return;
    }
    CmdStr = serialRateCommand(tc->currentText());
    fullSend(CmdStr, NameSource::Items);
}

void TServicePanel::bpbClick() {
    const int count = StrToInt(bpe1->text());
    const int time = StrToInt(bpe2->text());
    CmdStr = beeperPromptCommand(count, time);
    fullSend(CmdStr, NameSource::Items);
}

void TServicePanel::sdbClick() {
    CmdStr = densityCommand(dc->currentIndex());
    fullSend(CmdStr, NameSource::Items);
}

void TServicePanel::crbClick() {
    CmdStr = autoLineFeedCommand(crc->currentIndex());
    fullSend(CmdStr, NameSource::Items);
}

void TServicePanel::cdbClick() {
    CmdStr = reprintCommand(cdc->currentIndex());
    fullSend(CmdStr, NameSource::Items);
}

void TServicePanel::msbClick() {
    CmdStr = emulationCommand(msc->currentIndex());
    fullSend(CmdStr, NameSource::Items);
}

void TServicePanel::bbClick() {
    CmdStr = buzzerCommand(bc->currentIndex());
    fullSend(CmdStr, NameSource::Items);
}

void TServicePanel::fontbClick() {
    CmdStr = smallFontCommand(fontc->currentIndex());
    fullSend(CmdStr, NameSource::Items);
}
