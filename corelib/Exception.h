// Exception: the one failure type of the system, a message text and an error code.
// Checks throw it through Exception::Verify (a condition with a fixed message) and
// Exception::VerifyIPP (an IPP status).
#ifndef KRT_EXCEPTION_H
#define KRT_EXCEPTION_H

#include <string>

#include "ipptypes.h"

class Exception {
public:
    // A null text gives "Unknown Error".
    Exception(const char* message = nullptr, int code = 0);
    Exception(const Exception& other);
    Exception& operator=(const Exception& other);

    // Throws a copy of this object (type Exception) by value.
    [[noreturn]] virtual void Throw();
    virtual ~Exception();
    virtual void SetMessage(const std::string& message);
    virtual void SetErrCode(int code);
    virtual std::string GetErrMessage() const;
    virtual int GetErrCode() const;

    // Copies the message and its terminating zero into buffer, which must hold
    // at least GetErrMessageLength() + 1 bytes.
    void GetErrMessage(char* buffer) const;
    // Message length in bytes, without the terminating zero.
    unsigned int GetErrMessageLength() const;

    // Returns true when condition holds; otherwise throws "Error Message: <message>"
    // with code. file and line take no part in the text.
    static bool Verify(bool condition, const char* message, const char* file, int line, int code);
    // Returns true when condition holds; otherwise throws message unchanged with
    // code (a null message gives "Unknown Error").
    static bool Verify(bool condition, const char* message, int code);
    // Returns true when condition holds; otherwise throws `text` unchanged with
    // `code`; `unused` is not read. Kept for the library interface.
    static bool Verify(bool condition, const char* unused, const char* text, int code);

    // True for ippStsNoErr and the two "no intersection" warnings (29, 30);
    // otherwise throws "Error Message: <status text>" with code status + 100000.
    static bool VerifyIPP(IppStatus status, const char* file, int line);
    static bool VerifyIPP(IppStatus status, const char* file);

private:
    std::string message_;
    int code_;
};

// The one-line checks of the library code, shared by every source file:
//   Require(condition, message)  throws "Error Message: <message>" unless condition
//   Fail(message)                always throws it
//   CheckIpp(status)             Exception::VerifyIPP of one IPP status
inline void Require(bool condition, const char* message) {
    if (!condition) Exception::Verify(false, message, __FILE__, __LINE__, 0);
}
inline void Require(bool condition, const std::string& message) { Require(condition, message.c_str()); }
[[noreturn]] inline void Fail(const char* message) {
    Exception::Verify(false, message, __FILE__, __LINE__, 0);
    throw Exception(message);  // not reached: Verify throws for a false condition
}
inline void CheckIpp(IppStatus status) { Exception::VerifyIPP(status, __FILE__, __LINE__); }

#endif  // KRT_EXCEPTION_H
