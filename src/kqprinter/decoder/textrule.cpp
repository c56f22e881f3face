#include "machine.h"
#include "paper.h"
#include "rules.h"

#include <QStringDecoder>

QString applyText(QByteArrayView bytes, Machine &machine) {
    static QStringDecoder gbk("GBK", QStringDecoder::Flag::Stateless);
    const QString text = gbk.decode(bytes);
    if (Paper *paper = machine.paper())
        paper->addText(text, machine.state.mode);
    return QStringLiteral("text: \"") + text + QLatin1Char('"');
}
