#pragma once

#include "kqprinter/decoder/decoder.h"
#include "kqprinter/decoder/machine.h"
#include "kqprinter/decoder/paper.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// A printer with paper and a decoder on one link, collecting log lines and answers.
class DecoderHarness {
  public:
    explicit DecoderHarness(const QString &link = QStringLiteral("NET"), const QString &folder = QString(),
                            qint64 jobLimit = Parser::defaultJobLimit)
        : decoder(link, machine, jobLimit) {
        machine.setPaper(&paper);
        machine.setFolder(folder);
        decoder.onLine = [this](const LogLine &line) { lines << line; };
        decoder.onReply = [this](const QByteArray &reply) { replies += reply; };
    }

    // Feeds one job whole and ends it; returns the meanings of its lines.
    QStringList job(const QByteArray &bytes) {
        const qsizetype first = lines.size();
        decoder.feed(bytes);
        decoder.finish();
        return meanings(first);
    }
    QStringList meanings(qsizetype from = 0) const {
        QStringList all;
        for (qsizetype i = from; i < lines.size(); ++i)
            all << lines[i].meaning;
        return all;
    }
    QStringList texts() const {
        QStringList all;
        for (const LogLine &line : lines)
            all << line.text();
        return all;
    }

    Machine machine;
    Paper paper;
    Decoder decoder;
    QList<LogLine> lines;
    QByteArray replies;
};
