# Writes OUT from TEMPLATE with a build stamp in place of %BUILD%.
string(TIMESTAMP stamp "%Y%m%d.%H%M%S" UTC)
string(RANDOM LENGTH 4 ALPHABET 0123456789 salt)
file(READ ${TEMPLATE} text)
string(REPLACE "%BUILD%" "${stamp}.${salt}" text "${text}")
file(WRITE ${OUT} "${text}")
