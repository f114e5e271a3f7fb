#include "app/application.h"

int main(int argc, char** argv) {
  return xy::app::run_application(argc, argv, stdout, stderr);
}
