#!/usr/bin/env python3
# Linear-time checks of an EPUB package too large for epubcheck (whose id-uniqueness rule
# compares every id with every other): "mimetype" first and stored, every other entry deflated,
# every XHTML file well-formed with a title and unique ids, manifest ids unique, every manifest,
# spine, NCX and navigation reference resolving (to a file and to an id in it), every entry in
# the manifest.
#   bench/check_epub_package.py BOOK.epub
import sys, zipfile, xml.etree.ElementTree as ET
book = sys.argv[1]
z = zipfile.ZipFile(book)
infos = z.infolist()
problems = []
def bad(msg):
    problems.append(msg)
    if len(problems) < 10: print('PROBLEM:', msg)
first = infos[0]
if first.filename != 'mimetype' or first.compress_type != 0 or z.read('mimetype') != b'application/epub+zip' or first.extra:
    bad('mimetype entry')
for i in infos[1:]:
    if i.compress_type != zipfile.ZIP_DEFLATED: bad('stored entry ' + i.filename)
names = {i.filename for i in infos}
if len(names) != len(infos): bad('duplicate zip entries')
ns = {'c': 'urn:oasis:names:tc:opendocument:xmlns:container', 'o': 'http://www.idpf.org/2007/opf',
      'n': 'http://www.daisy.org/z3986/2005/ncx/', 'h': 'http://www.w3.org/1999/xhtml'}
root = ET.fromstring(z.read('META-INF/container.xml')).find('.//c:rootfile', ns).get('full-path')
opf = ET.fromstring(z.read(root))
base = root.rsplit('/', 1)[0] + '/'
ids, hrefs = {}, set()
for item in opf.find('o:manifest', ns):
    i, h = item.get('id'), item.get('href')
    if i in ids: bad('duplicate id ' + i)
    ids[i] = h
    if base + h not in names: bad('missing file ' + h)
    hrefs.add(base + h)
for n in names:
    if n not in hrefs and n not in ('mimetype', 'META-INF/container.xml', root): bad('file not in manifest ' + n)
spine = [r.get('idref') for r in opf.find('o:spine', ns)]
if len(set(spine)) != len(spine): bad('duplicate spine entry')
for r in spine:
    if r not in ids: bad('spine idref ' + r)
targets = []
ncx = ET.fromstring(z.read(base + 'toc.ncx'))
nids, last = set(), 0
for p in ncx.iter('{%s}navPoint' % ns['n']):
    if p.get('id') in nids: bad('duplicate ncx id')
    nids.add(p.get('id'))
    order = int(p.get('playOrder'))
    if order < last: bad('playOrder goes back')
    last = order
    targets.append(('ncx src', p.find('n:content', ns).get('src')))
nav = ET.fromstring(z.read(base + 'nav.xhtml'))
links = 0
for a in nav.iter('{%s}a' % ns['h']):
    links += 1
    targets.append(('nav href', a.get('href')))
xhtml = 0
idsIn = {}
for n in sorted(hrefs):
    if n.endswith('.xhtml') and n in names:
        doc = ET.fromstring(z.read(n))
        xhtml += 1
        if doc.tag != '{%s}html' % ns['h'] or not (doc.find('h:head/h:title', ns).text or '').strip():
            bad('xhtml head ' + n)
        found = [e.get('id') for e in doc.iter() if e.get('id') is not None]
        idsIn[n] = set(found)
        if len(idsIn[n]) != len(found): bad('duplicate id in ' + n)
for what, target in targets:
    path, _, fragment = target.partition('#')
    if base + path not in names: bad(what + ' ' + target)
    elif fragment and fragment not in idsIn.get(base + path, ()): bad(what + ' ' + target + ': no such id')
print(f'{len(infos)} entries, {len(ids)} manifest items, {len(spine)} in the spine, {len(nids)} NCX points, '
      f'{links} nav links, {xhtml} XHTML files parsed; problems: {len(problems)}')
