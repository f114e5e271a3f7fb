/*
 * The exit status of the process is whatever run_application returns.
 */
#include "console/application.h"

int main(int argc, char** argv) {
  return xy::console::run_application(argc, argv, stdout, stderr);
}
