/*
 * Turns a text key into the row number of a model table. That number is the index
 * StoppingModelFunction and IonizationModelFunction expect, so the order of the rows here must
 * match their arrays.
 */
#include "stopping/ModelSelection.h"

#include <iostream>

#include "support/Fatal.h"

namespace {

struct ModelRow {
  const char* key;
  const char* description;
};

const ModelRow kStoppingModels[] = {
    {"None", "No stopping"}, {"ZBL", "BK stopping"}, {"Our", "Our model"}, {"?", "This help"}};
const ModelRow kIonizationModels[] = {
    {"ZBL", "ZBL ionization"}, {"BK", "BK  ionization"}, {"CGJ", "CGJ ionization"}, {"MP", "MP  ionization"}};

template <size_t N>
int Select(const ModelRow (&rows)[N], const std::string& key, bool verbose, const char* what,
           const char* usedAs, int code) {
  int found = -1;
  for (size_t i = 0; i < N; ++i)
    if (key == rows[i].key) {
      found = static_cast<int>(i);
      break;
    }
  // In the stopping table "?" matches a row of its own, so it needs this second test. FatalError
  // does not return, so found is a valid row below.
  if (found < 0 || key == "?") {
    std::string help = std::string("# The ") + what + " you can select are:\n";
    // The test decrements before the body runs, so i goes from N - 1 down to 0.
    for (size_t i = N; i-- > 0;) help += std::string("# ") + rows[i].key + "\n#  " + rows[i].description + "\n";
    FatalError(code, help);
  }
  if (verbose) std::cout << " Using " << rows[found].key << usedAs << rows[found].description << "\n";
  return found;
}

}  // namespace

int SelectStoppingModel(const std::string& key, bool verbose) {
  return Select(kStoppingModels, key, verbose, "stopping", " for stopping. ", 502);
}

int SelectIonizationModel(const std::string& key, bool verbose) {
  return Select(kIonizationModels, key, verbose, "ionization", " as ionization. ", 503);
}
