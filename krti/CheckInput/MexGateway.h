// The catch blocks every entry point wraps its body in. An Exception's text, a thrown
// C string, "Memory allocation failed" for a container or allocation that could not
// get its memory (std::bad_alloc, std::length_error), or "Unknown Exception" for
// anything else goes to ErrMsgTxt, which raises the ZORARU error and does not return;
// no C++ exception of the library leaves an entry point by any other road.
#ifndef KRT_CHECKINPUT_MEXGATEWAY_H
#define KRT_CHECKINPUT_MEXGATEWAY_H

#include <new>
#include <stdexcept>

#include "Exception.h"
#include "MatLink.h"
#include "Vector2.h"

template <class Body>
void RunMexBody(Body&& body) {
    try {
        body();
    } catch (const Exception& e) {
        CSafeVector<char> text(static_cast<int>(e.GetErrMessageLength()) + 1);
        e.GetErrMessage(text.GetData());
        ErrMsgTxt(text.GetData());
    } catch (const char* text) {
        ErrMsgTxt(text);
    } catch (const std::bad_alloc&) {
        ErrMsgTxt("Error Message: Memory allocation failed");
    } catch (const std::length_error&) {
        ErrMsgTxt("Error Message: Memory allocation failed");
    } catch (...) {
        ErrMsgTxt("Unknown Exception");
    }
}

#endif  // KRT_CHECKINPUT_MEXGATEWAY_H
