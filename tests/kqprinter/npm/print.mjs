// Prints one receipt on kqprinter with an npm receipt library, as point-of-sale software would.
// Usage: node print.mjs PORT LIBRARY JOB [DATA]
//   LIBRARY: thermal (node-thermal-printer) or encoder (@point-of-sale/receipt-printer-encoder)
//   JOB: text, image, qr DATA, or a barcode type (upca, upce, ean13, ean8, code39, itf, codabar, code93,
//   code128) and DATA
// It connects to 127.0.0.1 only, and ends with an error when the printer cannot be reached in 5 s.
import net from 'node:net';
import ReceiptPrinterEncoder from '@point-of-sale/receipt-printer-encoder';
import thermal from 'node-thermal-printer';
import {PNG} from 'pngjs';

const [port, library, job, data] = process.argv.slice(2);
if (!/^\d+$/.test(port ?? '') || !['thermal', 'encoder'].includes(library) || !job) {
    console.error('usage: node print.mjs PORT thermal|encoder JOB [DATA]');
    process.exit(64);
}

// A 64 × 64 checkerboard of 16-dot squares, black first, as RGBA.
function checkerboard() {
    const size = 64;
    const pixels = new Uint8ClampedArray(size * size * 4);
    for (let y = 0; y < size; ++y) {
        for (let x = 0; x < size; ++x) {
            const value = ((x >> 4) + (y >> 4)) % 2 === 0 ? 0 : 255;
            pixels.set([value, value, value, 255], (y * size + x) * 4);
        }
    }
    return {width: size, height: size, data: pixels};
}

// Sends the bytes and resolves when the printer has them and the connection is closed.
function send(bytes) {
    return new Promise((resolve, reject) => {
        const socket = net.connect({host: '127.0.0.1', port: Number(port), timeout: 5000});
        socket.on('connect', () => socket.end(bytes));
        socket.on('timeout', () => socket.destroy(new Error('no answer from 127.0.0.1:' + port + ' in 5 s')));
        socket.on('error', reject);
        socket.on('close', (failed) => failed || resolve());
    });
}

// The library's own barcode numbers (GS k's second form, with a length byte). Its types 0 to 6 (the first
// form) are sent wrong: it puts a length byte before the data where that form ends the data with NUL.
// It also counts a QR code's data in characters, not bytes, so only ASCII data is stored whole.
const thermalBarcodes = {upca: 65, upce: 66, ean13: 67, ean8: 68, code39: 69, itf: 70, codabar: 71, code93: 72,
    code128: 73};

async function printThermal() {
    const printer = new thermal.printer({
        type: thermal.types.EPSON,
        interface: 'tcp://127.0.0.1:' + port,
        characterSet: thermal.CharacterSet.PC437_USA,
        width: 48,
    });
    if (job === 'text') {
        // The library leaves Chinese character mode as it is; this line's printers start in it, and ESC t
        // tables apply only outside it.
        printer.add(Buffer.from([0x1c, 0x2e]));
        printer.bold(true);
        printer.println('Bold');
        printer.bold(false);
        printer.underline(true);
        printer.println('Underlined');
        printer.underline(false);
        printer.invert(true);
        printer.println('Inverted');
        printer.invert(false);
        printer.setTextDoubleHeight();
        printer.println('Tall');
        printer.setTextNormal();
        printer.alignCenter();
        printer.println('Centred');
        printer.alignLeft();
        printer.setCharacterSet(thermal.CharacterSet.PC850_MULTILINGUAL);
        printer.println('Café');
        printer.setCharacterSet(thermal.CharacterSet.PC866_CYRILLIC2);
        printer.println('Жук');
        printer.setCharacterSet(thermal.CharacterSet.WPC1252);
        printer.println('5 €');
    } else if (job === 'image') {
        // The library takes a PNG file's bytes.
        const image = checkerboard();
        const png = new PNG({width: image.width, height: image.height});
        png.data = Buffer.from(image.data);
        await printer.printImageBuffer(PNG.sync.write(png));
    } else if (job === 'qr') {
        printer.printQR(data, {cellSize: 6, correction: 'M', model: 2});
    } else if (job in thermalBarcodes) {
        printer.printBarcode(data, thermalBarcodes[job], {hriPos: 2, width: 3, height: 80});
    } else {
        throw new Error('no such job: ' + job);
    }
    printer.cut();
    await send(printer.getBuffer());
}

async function printEncoder() {
    const encoder = new ReceiptPrinterEncoder({language: 'esc-pos', columns: 48, imageMode: 'column'});
    encoder.initialize();
    if (job === 'text') {
        encoder.bold(true).line('Bold').bold(false);
        encoder.underline(true).line('Underlined').underline(false);
        encoder.invert(true).line('Inverted').invert(false);
        encoder.size(1, 2).line('Tall').size(1, 1);
        encoder.align('center').line('Centred').align('left');
        encoder.codepage('cp850').line('Café');
        encoder.codepage('cp866').line('Жук');
        encoder.codepage('windows1252').line('5 €');
    } else if (job === 'image') {
        encoder.image(checkerboard(), 64, 64, 'threshold');
    } else if (job === 'qr') {
        encoder.qrcode(data, {model: 2, size: 6, errorlevel: 'm'});
    } else {
        encoder.barcode(data, job, {height: 80, width: 2, text: 'below'});
    }
    encoder.cut();
    await send(Buffer.from(encoder.encode()));
}

try {
    await (library === 'thermal' ? printThermal() : printEncoder());
} catch (error) {
    console.error(error.message);
    process.exit(1);
}
