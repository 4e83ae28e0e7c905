// No include guard: each inclusion undoes windows.h's A/W macros over the
// framework's own names (MessageBox -> MessageBoxW would rename our members),
// so they hold whichever of windows.h and the framework headers came first.
// Does nothing where windows.h is absent.
#undef MessageBox
#undef LoadString
#undef PostMessage
#undef SetWindowText
#undef GetWindowText
