// The program's one application state.
#include "cdengine/app_state.h"

namespace cd {

CdAppState& CdApp() {
  static CdAppState state;
  return state;
}

}  // namespace cd
