/*
 * Parses the command line, then runs the chain unless parsing settled the status.
 */
#include "driver/driver.h"

int main(int argc, char** argv) {
  pelk::startUp();
  pelk::DriverLine line;
  const int status = pelk::parseDriverLine(argc, argv, line, stdout, stderr);
  if (status >= 0) return status;
  return pelk::runDriver(line, stdout, stderr);
}
