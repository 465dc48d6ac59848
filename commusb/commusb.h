#pragma once

// CommUSB: a USB receipt printer seen as a device file that takes raw bytes.
// OpenUsbPort returns 1 once the printer is open for writing, 0 otherwise; WriteUSB writes all the
// bytes and returns their count, or -1; CloseUsbPort closes it. ReadUSB is there for callers
// that expect it; the printer is opened for writing only, so it reads nothing and returns -1.
// The printer is the first of /dev/usb/lp0 to /dev/usb/lp15 that opens for writing, unless
// COMMUSB_DEVICE names another path. It is opened in append mode, never created or truncated.
// Nothing waits without bound: the open never waits for the device, and a write that makes no
// progress for three seconds gives up and returns -1.

#if defined(_WIN32)
#define COMMUSB_APPEL __stdcall
#if defined(COMMUSB_EXPORT)
#define COMMUSB_API __declspec(dllexport)
#else
#define COMMUSB_API __declspec(dllimport)
#endif
#else
#define COMMUSB_APPEL
#define COMMUSB_API __attribute__((visibility("default")))
#endif

extern "C" {
COMMUSB_API short COMMUSB_APPEL OpenUsbPort();
COMMUSB_API int COMMUSB_APPEL WriteUSB(char *octets, int nombre);
COMMUSB_API void COMMUSB_APPEL CloseUsbPort();
COMMUSB_API int COMMUSB_APPEL ReadUSB(char *octets, int nombre);
}
