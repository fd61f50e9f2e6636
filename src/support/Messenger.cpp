/*
 * Implements the two concrete messengers. One is a test double that records each call and replays
 * queued answers; the other prints to standard error. Both fall back to DefaultAnswer.
 */
#include "Messenger.h"

#include <cstdio>

namespace orvel {

namespace {
// Gives the answer of a button set's positive or negative choice. YesNoCancel never yields Cancel
// here, and Ok ignores positive.
MessageAnswer DefaultAnswer(MessageButtons buttons, bool positive) {
    switch (buttons) {
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::OkCancel:
            return positive ? MessageAnswer::Ok : MessageAnswer::Cancel;
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel:
            return positive ? MessageAnswer::Yes : MessageAnswer::No;
    }
    return MessageAnswer::Ok;
}
}  // namespace

MessageAnswer RecordingMessenger::show(const QString& caption, const QString& text,
                                       MessageIcon icon, MessageButtons buttons) {
    messages_.push_back({caption, text, icon, buttons});
    // Answers are consumed in queue order, one per call and regardless of the button set, so a
    // queued Cancel can come back from a YesNo box.
    if (answers_.empty())
        return DefaultAnswer(buttons, true);
    const MessageAnswer answer = answers_.front();
    answers_.erase(answers_.begin());
    return answer;
}

QStringList RecordingMessenger::texts() const {
    QStringList out;
    for (const Message& m : messages_)
        out << m.text;
    return out;
}

MessageAnswer StderrMessenger::show(const QString& caption, const QString& text, MessageIcon,
                                    MessageButtons buttons) {
    QString line = text;
    // Only CRLF pairs become spaces; a lone LF still breaks the printed line.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    std::fprintf(stderr, "%s: %s\n", caption.toUtf8().constData(), line.toUtf8().constData());
    std::fflush(stderr);
    return DefaultAnswer(buttons, confirmAnswer_);
}

}  // namespace orvel
