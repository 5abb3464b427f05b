// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

namespace tarvenna {

// An error raised inside an event handler for the player to read in the error box.
// The message is kept as a QString so Cyrillic text and file paths survive unchanged.
class GameError : public std::runtime_error {
public:
    explicit GameError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

} // namespace tarvenna
