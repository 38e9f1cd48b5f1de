#pragma once

// Opens /dev/null on any of descriptors 0 to 2 the program was started
// without, so that no later file or connection takes their place and
// receives what is meant for the console.
void open_missing_standard_fds();
