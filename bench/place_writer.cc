// The child of bench/measure_kill_place_writes.sh: writes reading places into a settings file
// through the reader's own deferred writes, as page turns do, until it is killed. Each place
// is an item and a byte that agree (the byte is the item's number times 1000 plus a line), so
// a file that holds an item with another item's byte shows a torn write.
//
//   place_writer SETTINGS-FILE SEED
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "core/ini_store.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string file = argv[1];
  std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
  for (int item = 1;; item = 1 + static_cast<int>(random() % 3000)) {
    const std::string byte = std::to_string(item * 1000 + static_cast<int>(random() % 1000));
    vm::WriteSettingsLater(file, "设定", {{"阅读位置", std::to_string(item)}, {"阅读字节", byte}});
    // A burst of turns, then a pause past the write-behind's delay now and then, so that
    // kills land before, during and after the background writes.
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 8 == 0 ? 450 : random() % 40));
  }
}
