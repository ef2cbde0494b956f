// Compiled with the include folders the program's layers see: neither face of the platform is
// among them, so nothing above the platform can come to depend on which system it runs on.
#if __has_include("Windows.Win32.h")
#error "the Windows face is reachable from above the platform"
#endif
#if __has_include("Standin.SystemRoot.h")
#error "the stand-in face is reachable from above the platform"
#endif
