#pragma once

// Whether the machine has a connection to a network beyond itself: a
// non-loopback interface that is up and running with an address.
bool isInternetConnected();
void setConnectivityOverrideForTesting(int state); // -1 real, 0 offline, 1 online
