#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace mosaiku {

// The limits a decoder program runs under. On Linux it sets the memory and
// processor limits on itself before it reads its input (its arguments carry
// them); on Windows it is started suspended in a job object that holds it to
// them and ends it when the job's handle closes. The wall-clock limit is the
// caller's: past it the program is killed.
struct HelperLimits {
  std::size_t memoryBytes = 0;  // address space (Linux), committed memory (Windows)
  int processorSeconds = 0;     // over all its threads
  std::chrono::milliseconds wallTime{0};
};

// How the program ended.
struct HelperEnd {
  enum class Way {
    Exited,         // `code` is its exit status
    Crashed,        // `code` is the signal (Linux) or the exception code (Windows)
    ProcessorTime,  // ended by its processor-time limit
    WallTime,       // killed by the caller when the wall-clock limit passed
  };
  Way way = Way::Exited;
  std::uint32_t code = 0;
};

// A decoder program started with its standard input and output connected to
// the caller and its error output discarded; killed and reaped on every way
// out. Writing to a program that has gone never raises SIGPIPE.
class HelperProcess {
 public:
  // Throws Error "HEIF error: cannot start the decoder <path> (<reason>)".
  HelperProcess(const std::filesystem::path& program, const HelperLimits& limits);
  ~HelperProcess();
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  // Writes all of `bytes` to the program's input. False where the program
  // stopped reading (it ended, or the time ran out) first.
  bool Write(std::span<const std::uint8_t> bytes);
  // Ends the program's input.
  void CloseInput();
  // Reads no more: whatever the program still writes fails instead of
  // waiting for a reader.
  void CloseOutput();
  // The next bytes of its output, as many as come at once: 0 at its end, and
  // once the time has run out.
  std::size_t ReadSome(std::span<std::uint8_t> into);
  // Waits for the program to end (killing it once the time has run out) and
  // says how it ended.
  HelperEnd Wait();

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

}  // namespace mosaiku
