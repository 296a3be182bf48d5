#pragma once

namespace pdv::win {

// Sets how the process keeps the memory it frees. The program reads whole tables, joins and
// writes them, and frees the rows at once: given back to the system, that memory has to be
// faulted in page by page for the next table, which costs more than the work on the rows.
// The heap is also made ready to take fresh memory in huge pages. Called once at start,
// before the first table is read.
void KeepFreedMemory();

} // namespace pdv::win
