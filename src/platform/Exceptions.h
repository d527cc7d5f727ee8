#pragma once
// Errors that reach the user as an error box with their message.
#include <QString>
#include <stdexcept>

class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

// An input or output failure; the message is the platform's.
class EInOutError : public Exception {
public:
    explicit EInOutError(const QString& message, int code = 0)
        : Exception(message), code_(code) {}
    // The system's error number (ENOSPC, EACCES, ...); 0 when none is known.
    int Code() const { return code_; }

private:
    int code_ = 0;
};

// Text where a number was expected.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
