#include "app/application.h"
#include "system/output_file.h"

int main(int argc, char** argv) {
  // A closed standard stream must not become the first file opened.
  xy::system::reserve_standard_descriptors();
  return xy::app::run_application(argc, argv, stdout, stderr);
}
