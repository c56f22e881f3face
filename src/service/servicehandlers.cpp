// The command handlers of the service panel: read the controls, run the action's job.
#include "servicepanel.h"

#include "actions/printeractions.h"
#include "core/messages.h"
#include "core/textconv.h"
#include "shared/sharedstate.h"

namespace {

// The characters of the print test line the selected radio button names: 40, 42 or 36.
int printTestLineLength(const QRadioButton *forty, const QRadioButton *fortyTwo) {
    if (forty->isChecked())
        return 40;
    return fortyTwo->isChecked() ? 42 : 36;
}

// The option lists decide by index, and no index would send a value of its own; typed text is refused.
bool refusedTypedText(const TComboBox *list, const char *what) {
    if (!list->holdsTypedText())
        return false;
    showMessage(QStringLiteral("Choose %1 from the list.").arg(QLatin1String(what)));
    return true;
}

} // namespace

void TServicePanel::Button1Click() {
    if (!printer.emptyPortCheck())
        return;
    const int repeatCount = StrToInt(Edit1->text());
    printer.run(printTest(repeatCount, printTestLineLength(RadioButton1, RadioButton2)));
}

void TServicePanel::OpenClick() {
    if (!printer.emptyPortCheck())
        return;
    printer.run(cashDrawer());
}

void TServicePanel::cutClick() {
    if (!printer.emptyPortCheck())
        return;
    printer.run(::cut()); // the action, not the button
}

// The command is composed (and CmdStr set) before the port check, which only sends are subject to.
void TServicePanel::runChecked(const Job &job) {
    if (!job.refusedJob()) {
        CmdStr = job.command;
        if (!printer.emptyPortCheck())
            return;
    }
    printer.run(job);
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
    runChecked(impactTest(settings, [this] { return StrToInt(cst->text()); }));
}

void TServicePanel::phClick() {
    runChecked(printH());
}

void TServicePanel::stClick() {
    runChecked(parameterT(cbs->currentText()));
}

void TServicePanel::st0Click() {
    if (!printer.emptyPortCheck())
        return;
    printer.run(defaultCodePage(StrToInt(cst->text())));
}

void TServicePanel::ptClick() {
    if (!printer.emptyPortCheck())
        return;
    printer.run(codePagePrint());
}

void TServicePanel::tbClick() {
    printer.run(serialRate(printer.endpoint().kind, tc->currentText()));
}

void TServicePanel::bpbClick() {
    const int count = StrToInt(bpe1->text());
    const int time = StrToInt(bpe2->text());
    printer.run(beeper(count, time));
}

void TServicePanel::sdbClick() {
    if (refusedTypedText(dc, "a print density"))
        return;
    printer.run(density(dc->currentIndex()));
}

void TServicePanel::crbClick() {
    if (refusedTypedText(crc, "an automatic line feed setting"))
        return;
    printer.run(autoLineFeed(crc->currentIndex()));
}

void TServicePanel::cdbClick() {
    if (refusedTypedText(cdc, "a reprint setting"))
        return;
    printer.run(reprint(cdc->currentIndex()));
}

void TServicePanel::msbClick() {
    if (refusedTypedText(msc, "an emulation mode"))
        return;
    printer.run(emulation(msc->currentIndex()));
}

void TServicePanel::bbClick() {
    if (refusedTypedText(bc, "a buzzer setting"))
        return;
    printer.run(buzzer(bc->currentIndex()));
}

void TServicePanel::fontbClick() {
    if (refusedTypedText(fontc, "a small font setting"))
        return;
    printer.run(smallFont(fontc->currentIndex()));
}
