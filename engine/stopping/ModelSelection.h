// Choice of the electronic stopping and ionization models by their keys.
#pragma once

#include <string>

// Index of key (the "Stopping[" text without its ending blank) in the
// stopping model table; "?" or an unknown key prints the table to standard
// error and stops the run (502). With verbose, reports the choice.
int SelectStoppingModel(const std::string& key, bool verbose);
// The same for the ionization models (503).
int SelectIonizationModel(const std::string& key, bool verbose);
