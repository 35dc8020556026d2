// Writes the stored recipe template's ReportForm bytes to the file named on the command line;
// with --full, the template stream of the full recipe sheet, with --cookbook that of the
// cookbook instead.
#include <cstdio>
#include <fstream>
#include <string_view>

#include "tools/recipe_template/recipe_template.h"

int main(int argc, char** argv) {
  const std::string_view kind = argc == 3 ? std::string_view(argv[1]) : std::string_view();
  if (argc != 2 && kind != "--full" && kind != "--cookbook") {
    std::fprintf(stderr, "usage: recipe_template [--full|--cookbook] OUT\n");
    return 2;
  }
  std::string bytes = kind == "--full"       ? kelpo::report::fullRecipeTemplateStream()
                      : kind == "--cookbook" ? kelpo::report::cookbookTemplateStream()
                                             : kelpo::report::recipeTemplateForm();
  std::ofstream out(argv[argc - 1], std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
