#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace orvel {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// The fixed captions of the system's message boxes.
namespace caption {
inline const QString kError = QStringLiteral("Ошибка");
inline const QString kAttention = QStringLiteral("Внимание");
inline const QString kWarning = QStringLiteral("Предупреждение");
inline const QString kInformation = QStringLiteral("Информация");
inline const QString kConfirmation = QStringLiteral("Подтвержение");
}  // namespace caption

// Every message the system shows to the user goes through here: the program answers with a message
// box, the command-line tools print to standard error, tests record the calls.
class Messenger {
public:
    virtual ~Messenger() = default;
    virtual MessageAnswer show(const QString& caption, const QString& text, MessageIcon icon,
                               MessageButtons buttons = MessageButtons::Ok) = 0;

    // Shorthands for the system's conventions.
    void error(const QString& text) { show(caption::kError, text, MessageIcon::Error); }
    void warning(const QString& text) { show(caption::kWarning, text, MessageIcon::Warning); }
    void information(const QString& text) {
        show(caption::kInformation, text, MessageIcon::Information);
    }
    bool confirm(const QString& text) {
        return show(caption::kConfirmation, text, MessageIcon::Question, MessageButtons::YesNo) ==
               MessageAnswer::Yes;
    }
};

// Remembers every message and answers from a queue (Ok or Yes when the queue is empty).
class RecordingMessenger : public Messenger {
public:
    struct Message {
        QString caption;
        QString text;
        MessageIcon icon;
        MessageButtons buttons;
    };

    MessageAnswer show(const QString& caption, const QString& text, MessageIcon icon,
                       MessageButtons buttons) override;

    void queueAnswer(MessageAnswer answer) { answers_.push_back(answer); }
    const std::vector<Message>& messages() const { return messages_; }
    QStringList texts() const;
    void clear() { messages_.clear(); }

private:
    std::vector<Message> messages_;
    std::vector<MessageAnswer> answers_;
};

// For the command-line tools: prints "caption: text" to standard error; confirmations are answered
// with the given default.
class StderrMessenger : public Messenger {
public:
    explicit StderrMessenger(bool confirmAnswer = true) : confirmAnswer_(confirmAnswer) {}
    MessageAnswer show(const QString& caption, const QString& text, MessageIcon icon,
                       MessageButtons buttons) override;

private:
    bool confirmAnswer_;
};

}  // namespace orvel
