"""Makes the page in one file: the served page (index.html) with the program's script, whose
code is inside it, put in before the page's own script as an element that does not run
(<script type="text/plain" id="program-script">), and the favicon as a data address. The
page's own script finds it there, runs it when it can, and fetches nothing.

    python3 single_file.py index.html quorvantel-single-file.js favicon.png quorvantel.html
"""

import base64
import os
import sys


def fail(message):
    sys.stderr.write("single_file.py: %s\n" % message)
    sys.exit(1)


def replace_once(text, old, new, what):
    if text.count(old) != 1:
        fail("index.html should hold %s exactly once: %r" % (what, old))
    return text.replace(old, new)


def main(arguments):
    if len(arguments) != 4:
        fail("usage: single_file.py PAGE SCRIPT FAVICON OUTPUT")
    page_path, script_path, icon_path, output_path = arguments
    with open(page_path, encoding="utf-8") as f:
        page = f.read()
    with open(script_path, encoding="utf-8") as f:
        script = f.read()
    with open(icon_path, "rb") as f:
        icon = base64.b64encode(f.read()).decode("ascii")
    # The script goes inside a script element, which the first "</script" would end.
    if "</script" in script.lower():
        fail("%s holds \"</script\", which would end the page's script element" % script_path)
    page = replace_once(page, 'href="favicon.png"', 'href="data:image/png;base64,%s"' % icon,
                        "the favicon's link")
    # A page from a disk is neither installed nor kept: the manifest and its icons stay with
    # the served page.
    page = replace_once(page, '<link rel="manifest" href="manifest.webmanifest">\n', "",
                        "the manifest's link")
    page = replace_once(page, "<noscript>",
                        '<script type="text/plain" id="program-script">\n%s\n</script>\n'
                        "<noscript>" % script.strip(), "the noscript element")
    # Whole or not at all: a build that stops half way leaves no page behind.
    temporary = output_path + ".tmp"
    try:
        with open(temporary, "w", encoding="utf-8") as f:
            f.write(page)
        os.replace(temporary, output_path)
    except BaseException:
        if os.path.exists(temporary):
            os.remove(temporary)
        raise


if __name__ == "__main__":
    main(sys.argv[1:])
