#pragma once
// Reads Windows Firewall's profiles and rules, and the network category of
// each connected adapter, through the firewall's and the network list's COM
// interfaces. Judging them is plain logic (diagnosis/windows_firewall).
#include "diagnosis/windows_firewall.h"

// Every answer the system gave; what it did not answer stays unread, with
// the reason (a Windows without those interfaces, or Wine, answers little).
winfw::Reading readWindowsFirewall();
