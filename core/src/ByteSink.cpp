/*
 * Passes bytes to a standard stream, throwing if it has failed.
 */
#include "mosaiku/core/ByteSink.h"

#include "mosaiku/core/Error.h"

namespace mosaiku {

void OstreamSink::Write(std::string_view bytes) {
  stream_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Stream errors stick, so an earlier failure throws here too.
  if (!stream_) {
    throw Error("Cannot write to the output stream");
  }
}

}  // namespace mosaiku
