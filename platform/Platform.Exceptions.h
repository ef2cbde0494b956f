#pragma once
// The error types of the program. An operation that "raises an error with a message"
// throws one of these; the event-dispatch point of the window toolkit catches them.

#include <QString>
#include <exception>

class Exception : public std::exception
{
public:
    explicit Exception(QString AMessage) : Message(std::move(AMessage)), FUtf8(Message.toUtf8()) {}
    const char *what() const noexcept override { return FUtf8.constData(); }

    QString Message;

private:
    QByteArray FUtf8;
};

// A file-system failure: Message is the system's text, FileName the path it concerns.
class EInOutError : public Exception
{
public:
    EInOutError(const QString &AMessage, QString AFileName, int32_t AErrorCode = 0)
        : Exception(AMessage), FileName(std::move(AFileName)), ErrorCode(AErrorCode) {}
    QString FileName;
    int32_t ErrorCode;
};

class EInvalidOperation : public Exception { using Exception::Exception; };
class EConvertError : public Exception { using Exception::Exception; };

// A failure of an operating-system call, carrying the system's error code.
class EOSError : public Exception
{
public:
    EOSError(const QString &AMessage, int32_t AErrorCode) : Exception(AMessage), ErrorCode(AErrorCode) {}
    int32_t ErrorCode;
};
