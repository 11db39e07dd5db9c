#include "extract/Payload.h"

namespace quarnel {

// Built with QUARNEL_WITH_PAYLOAD off: nothing to extract, so the File menu hides the item.
Payload EmbeddedPayload() { return {}; }

}  // namespace quarnel
