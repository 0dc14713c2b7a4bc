#include "StartUp.h"

int main(int argc, char **argv) { return ovra::app::StartUp::run(argc, argv); }
