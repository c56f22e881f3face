#include "codetables.h"
#include "machine.h"
#include "paper.h"
#include "rules.h"

QString applyText(QByteArrayView bytes, Machine &machine) {
    const QString text = printedText(bytes, machine.state.mode);
    if (Paper *paper = machine.paper())
        paper->addText(text, machine.state.mode);
    return QStringLiteral("text: \"") + text + QLatin1Char('"');
}
