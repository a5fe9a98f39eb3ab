/*
 * Turns failed checks and IPP statuses into thrown Exception objects that carry a text and an
 * integer code. The five-argument Verify and VerifyIPP go through ThrowFormatted, which adds a
 * prefix to the text, while the shorter Verify forms build the object themselves and keep the text
 * as given. Both routes end in Throw.
 */
#include "Exception.h"

#include <cstdio>
#include <cstring>

#include "ippcore.h"

namespace {
// Texts are formatted into a buffer of this size; longer texts are cut at its end.
constexpr int kMessageBuffer = 1024;

[[noreturn]] void ThrowFormatted(const char* text, int code) {
    char buffer[kMessageBuffer];
    // The prefix takes 15 bytes and the terminator one, so at most 1008 bytes of the text survive.
    std::snprintf(buffer, sizeof(buffer), "Error Message: %s", text != nullptr ? text : "Unknown Error");
    Exception e(buffer, code);
    e.Throw();
}
}  // namespace

Exception::Exception(const char* message, int code)
    : message_(message != nullptr ? message : "Unknown Error"), code_(code) {}

Exception::Exception(const Exception& other) = default;

Exception& Exception::operator=(const Exception& other) = default;

Exception::~Exception() = default;

void Exception::Throw() { throw Exception(*this); }

void Exception::SetMessage(const std::string& message) { message_ = message; }

void Exception::SetErrCode(int code) { code_ = code; }

std::string Exception::GetErrMessage() const { return message_; }

int Exception::GetErrCode() const { return code_; }

void Exception::GetErrMessage(char* buffer) const {
    std::memcpy(buffer, message_.c_str(), message_.size() + 1);
}

unsigned int Exception::GetErrMessageLength() const { return static_cast<unsigned int>(message_.size()); }

bool Exception::Verify(bool condition, const char* message, const char*, int, int code) {
    if (condition) return true;
    ThrowFormatted(message, code);
}

bool Exception::Verify(bool condition, const char* message, int code) {
    if (condition) return true;
    Exception e(message, code);
    e.Throw();
}

bool Exception::Verify(bool condition, const char*, const char* text, int code) {
    return Verify(condition, text, code);
}

bool Exception::VerifyIPP(IppStatus status, const char*, int) {
    if (status == ippStsNoErr || status == ippStsWrongIntersectROI || status == ippStsWrongIntersectQuad)
        return true;
    // Any other warning throws as well, not only errors. The code is shifted by 100000, so a
    // status of -8 arrives as 99992.
    ThrowFormatted(ippGetStatusString(status), static_cast<int>(status) + 100000);
}

bool Exception::VerifyIPP(IppStatus status, const char* file) { return VerifyIPP(status, file, -1); }
