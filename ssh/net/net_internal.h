// Process-wide state of the network layer, started and stopped with the
// socket library binding.
#pragma once

// Creates the empty socket tree and clears the interface cache.
void net_process_state_start();
// Closes the handle of every socket still in the tree (the objects stay
// with their owners, whose close then only frees them) and frees the tree.
void net_process_state_stop();
// Number of sockets in the tree (for tests).
int net_socket_count();
