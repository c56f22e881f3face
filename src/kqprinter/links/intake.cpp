#include "intake.h"

#include "kqprinter/decoder/decoder.h"

void Intake::take(const QByteArray &data) {
    held = data;
    offset = 0;
}

bool Intake::feed(Decoder &decoder) {
    offset += decoder.feed(QByteArrayView(held).sliced(offset), QDeadlineTimer(turnMs));
    if (offset < held.size())
        return false;
    held.clear();
    offset = 0;
    return true;
}
