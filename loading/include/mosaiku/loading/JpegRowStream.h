#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

#include "mosaiku/core/LargeBuffer.h"
#include "mosaiku/core/Picture.h"
#include "mosaiku/core/RowSource.h"
#include "mosaiku/loading/ColourDescription.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku {

class JpegDecompressor;

// A JPEG file decoded row by row as a page writer asks for the rows, so that
// a page can be written without holding the whole picture. The rows are the
// very rows LoadJpegFile would give, and the same files fail with the same
// errors: the header's when the stream opens, the data's when the row or the
// end is reached. Rows between those asked for are passed over without the
// work of decoding them wherever that leaves the asked-for rows unchanged.
class JpegRowStream final : public RowSource {
 public:
  JpegRowStream(const std::filesystem::path& path, int displayDepth);
  // The same for a file already read whole; libjpeg's buffers must fit in `memoryBudget`.
  JpegRowStream(LargeBuffer file, int displayDepth,
                std::size_t memoryBudget = DecodeMemoryBudget());
  ~JpegRowStream() override;

  int Width() const override;
  int Height() const override;
  PictureRow Row(int y) override;

  // What the file says about the colour space of the rows' values.
  const ColourDescription& Colour() const;

  // Passes over the rows nobody asked for and reads the end of the file, so
  // that damage anywhere fails the stream as it fails a load.
  void Finish() override;

 private:
  // Passes over the rows before y and decodes row y, unless it is already decoded.
  void DecodeThrough(int y);

  LargeBuffer file_;  // first: libjpeg reads from it until the end
  std::unique_ptr<JpegDecompressor> decompressor_;
  Picture row_;
  int rowsDecoded_ = 0;
};

}  // namespace mosaiku
