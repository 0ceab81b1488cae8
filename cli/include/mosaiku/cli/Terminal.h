#pragma once

namespace mosaiku::cli {

// Whether standard error is an interactive terminal, where a progress line helps.
bool StandardErrorIsTerminal();

}  // namespace mosaiku::cli
