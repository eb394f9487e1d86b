#include "platform/Console.h"

namespace twinfold::platform {

void useParentConsole() {}

} // namespace twinfold::platform
